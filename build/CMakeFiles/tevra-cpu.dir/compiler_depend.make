# Empty compiler generated dependencies file for tevra-cpu.
# This may be replaced when dependencies are built.
