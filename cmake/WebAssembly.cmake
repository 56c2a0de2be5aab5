# The header-only libraries of the host's Debian packages, for emscripten, which has its own
# C library and so cannot search the host's /usr/include as a whole.
set(host_headers ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${host_headers})
foreach(library boost fmt fast_float CLI nlohmann)
    if(NOT EXISTS ${host_headers}/${library})
        file(CREATE_LINK /usr/include/${library} ${host_headers}/${library} SYMBOLIC)
    endif()
endforeach()
include_directories(SYSTEM ${host_headers})
add_library(Boost::headers INTERFACE IMPORTED)
add_library(fmt::fmt-header-only INTERFACE IMPORTED)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_compile_definitions(fmt::fmt-header-only INTERFACE FMT_HEADER_ONLY=1)

# C++ exceptions carry the series' faults: WebAssembly's own exception handling.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
