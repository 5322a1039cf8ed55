# Empty compiler generated dependencies file for tevra-bench.
# This may be replaced when dependencies are built.
