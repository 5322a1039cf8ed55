file(REMOVE_RECURSE
  "CMakeFiles/tevra-ports.dir/core/Ports.cpp.o"
  "CMakeFiles/tevra-ports.dir/core/Ports.cpp.o.d"
  "libtevra-ports.a"
  "libtevra-ports.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/tevra-ports.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
