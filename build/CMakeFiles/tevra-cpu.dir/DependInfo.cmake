
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/main/core/CbOps.cpp" "CMakeFiles/tevra-cpu.dir/core/CbOps.cpp.o" "gcc" "CMakeFiles/tevra-cpu.dir/core/CbOps.cpp.o.d"
  "/work/main/core/EdOps.cpp" "CMakeFiles/tevra-cpu.dir/core/EdOps.cpp.o" "gcc" "CMakeFiles/tevra-cpu.dir/core/EdOps.cpp.o.d"
  "/work/main/core/IndexOps.cpp" "CMakeFiles/tevra-cpu.dir/core/IndexOps.cpp.o" "gcc" "CMakeFiles/tevra-cpu.dir/core/IndexOps.cpp.o.d"
  "/work/main/core/Interrupts.cpp" "CMakeFiles/tevra-cpu.dir/core/Interrupts.cpp.o" "gcc" "CMakeFiles/tevra-cpu.dir/core/Interrupts.cpp.o.d"
  "/work/main/core/LoopClocks.cpp" "CMakeFiles/tevra-cpu.dir/core/LoopClocks.cpp.o" "gcc" "CMakeFiles/tevra-cpu.dir/core/LoopClocks.cpp.o.d"
  "/work/main/core/MainOps.cpp" "CMakeFiles/tevra-cpu.dir/core/MainOps.cpp.o" "gcc" "CMakeFiles/tevra-cpu.dir/core/MainOps.cpp.o.d"
  "/work/main/core/Options.cpp" "CMakeFiles/tevra-cpu.dir/core/Options.cpp.o" "gcc" "CMakeFiles/tevra-cpu.dir/core/Options.cpp.o.d"
  "/work/main/core/Z80State.cpp" "CMakeFiles/tevra-cpu.dir/core/Z80State.cpp.o" "gcc" "CMakeFiles/tevra-cpu.dir/core/Z80State.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
