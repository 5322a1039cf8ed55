file(REMOVE_RECURSE
  "CMakeFiles/tevra-cpu.dir/core/CbOps.cpp.o"
  "CMakeFiles/tevra-cpu.dir/core/CbOps.cpp.o.d"
  "CMakeFiles/tevra-cpu.dir/core/EdOps.cpp.o"
  "CMakeFiles/tevra-cpu.dir/core/EdOps.cpp.o.d"
  "CMakeFiles/tevra-cpu.dir/core/IndexOps.cpp.o"
  "CMakeFiles/tevra-cpu.dir/core/IndexOps.cpp.o.d"
  "CMakeFiles/tevra-cpu.dir/core/Interrupts.cpp.o"
  "CMakeFiles/tevra-cpu.dir/core/Interrupts.cpp.o.d"
  "CMakeFiles/tevra-cpu.dir/core/LoopClocks.cpp.o"
  "CMakeFiles/tevra-cpu.dir/core/LoopClocks.cpp.o.d"
  "CMakeFiles/tevra-cpu.dir/core/MainOps.cpp.o"
  "CMakeFiles/tevra-cpu.dir/core/MainOps.cpp.o.d"
  "CMakeFiles/tevra-cpu.dir/core/Options.cpp.o"
  "CMakeFiles/tevra-cpu.dir/core/Options.cpp.o.d"
  "CMakeFiles/tevra-cpu.dir/core/Z80State.cpp.o"
  "CMakeFiles/tevra-cpu.dir/core/Z80State.cpp.o.d"
  "libtevra-cpu.a"
  "libtevra-cpu.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/tevra-cpu.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
