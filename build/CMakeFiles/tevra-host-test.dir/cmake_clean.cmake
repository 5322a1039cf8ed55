file(REMOVE_RECURSE
  "CMakeFiles/tevra-host-test.dir/host/test/TestHost.cpp.o"
  "CMakeFiles/tevra-host-test.dir/host/test/TestHost.cpp.o.d"
  "libtevra-host-test.a"
  "libtevra-host-test.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/tevra-host-test.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
