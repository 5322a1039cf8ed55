file(REMOVE_RECURSE
  "libtevra-host-test.a"
)
