# One INTERFACE target that every target of the project links: the language standard, the
# warnings and Qt's safety defines live here and nowhere else.
add_library(tintwell_options INTERFACE)
target_compile_features(tintwell_options INTERFACE cxx_std_20)
set_target_properties(tintwell_options PROPERTIES INTERFACE_CXX_EXTENSIONS OFF)
set(CMAKE_CXX_EXTENSIONS OFF)

# tintwell_include_root(<target> <PUBLIC|PRIVATE|INTERFACE> <folder>)
# Every folder is reached through an include root of its own, <build>/include/<folder>, which
# holds nothing but <folder> (a link to the source folder). So `#include "core/editor.h"`
# compiles only in a target that links the library of core/, and an include across layers that
# the CMake files do not declare is a compile error.
# A folder inside another one's (desktop/rules) gets a root of its own beside the others
# (<build>/include/desktop_rules, holding desktop/rules alone), not inside the outer folder's.
function(tintwell_include_root target scope folder)
    string(REPLACE "/" "_" name ${folder})
    set(root ${PROJECT_BINARY_DIR}/include/${name})
    if(NOT IS_SYMLINK ${root}/${folder})
        get_filename_component(parent ${root}/${folder} DIRECTORY)
        file(MAKE_DIRECTORY ${parent})
        file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
    endif()
    target_include_directories(${target} ${scope} ${root})
endfunction()

if(MSVC)
    target_compile_options(tintwell_options INTERFACE /W4 /permissive- /utf-8)
    if(TINTWELL_WERROR)
        target_compile_options(tintwell_options INTERFACE /WX)
    endif()
else()
    target_compile_options(tintwell_options INTERFACE -Wall -Wextra -Wpedantic -Wold-style-cast)
    if(TINTWELL_WERROR)
        target_compile_options(tintwell_options INTERFACE -Werror)
    endif()
endif()

# Harmless where Qt is not linked; where it is, they forbid implicit conversions from char*,
# connects without a context object and narrowing in connected arguments.
target_compile_definitions(tintwell_options INTERFACE
    QT_NO_CAST_FROM_ASCII
    QT_NO_CONTEXTLESS_CONNECT
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT)

# Windows 10 is the oldest Windows that Qt 6 runs on, and the file layer uses what it brings.
if(WIN32)
    target_compile_definitions(tintwell_options INTERFACE
        _WIN32_WINNT=0x0A00 WINVER=0x0A00 NOMINMAX WIN32_LEAN_AND_MEAN)
endif()

# Sanitizers for the fuzz build (clang): every library is instrumented, not only the targets.
if(TINTWELL_FUZZ)
    target_compile_options(tintwell_options INTERFACE
        -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -g -O1)
    target_link_options(tintwell_options INTERFACE -fsanitize=address,undefined)
endif()

# AddressSanitizer and UBSan for the unit tests of the windowless layers (scripts/test.sh builds
# build-asan with it, without the Qt layer): a finding ends the test that met it.
option(TINTWELL_SANITIZE "Build with AddressSanitizer and UBSan" OFF)
if(TINTWELL_SANITIZE)
    target_compile_options(tintwell_options INTERFACE
        -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    target_link_options(tintwell_options INTERFACE -fsanitize=address,undefined)
endif()
