# The 32-bit build on an x86-64 Debian host (g++-multilib and the ":i386" libraries): long,
# pointers and time_t are 32 bits here as on a 32-bit ARM phone.
set(CMAKE_C_FLAGS_INIT "-m32")
set(CMAKE_CXX_FLAGS_INIT "-m32")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-m32")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-m32")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-m32")
# find_package looks in Debian's i386 library folder rather than the host's.
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)
# pkg-config (which FindOpenSSL asks first) answers with the host's libraries unless pointed there too.
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/i386-linux-gnu/pkgconfig:/usr/share/pkgconfig")
