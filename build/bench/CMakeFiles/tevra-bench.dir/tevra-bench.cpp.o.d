bench/CMakeFiles/tevra-bench.dir/tevra-bench.cpp.o: \
 /work/main/bench/tevra-bench.cpp /usr/include/stdc-predef.h
