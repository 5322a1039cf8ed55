# Empty dependencies file for tevra-host-test.
# This may be replaced when dependencies are built.
