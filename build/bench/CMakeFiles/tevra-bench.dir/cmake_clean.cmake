file(REMOVE_RECURSE
  "CMakeFiles/tevra-bench.dir/tevra-bench.cpp.o"
  "CMakeFiles/tevra-bench.dir/tevra-bench.cpp.o.d"
  "tevra-bench"
  "tevra-bench.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/tevra-bench.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
