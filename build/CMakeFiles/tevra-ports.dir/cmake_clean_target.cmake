file(REMOVE_RECURSE
  "libtevra-ports.a"
)
