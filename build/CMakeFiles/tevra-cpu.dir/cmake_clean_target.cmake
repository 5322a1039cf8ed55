file(REMOVE_RECURSE
  "libtevra-cpu.a"
)
