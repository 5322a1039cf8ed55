# Empty compiler generated dependencies file for tevra-ports.
# This may be replaced when dependencies are built.
