// The shared library that carries the host's state. Its layers are linked in whole; this unit only gives
// the library a translation unit of its own.
