# wxWidgets 3.2 for the GUI programs, and tarvik_wx_program() to build one.
#
# Linux: Debian's wxGTK, found by find_package. Windows (the MinGW toolchains): the static build that
# tools/build-wx-mingw makes outside the clone; pass the prefix it prints as -DTARVIK_WX_PREFIX=...
# Sets TARVIK_WX_FOUND; without wxWidgets the GUI programs are left out of the build.

if(CMAKE_CROSSCOMPILING AND WIN32)
    set(TARVIK_WX_PREFIX "" CACHE PATH "wxWidgets for this Windows target, as printed by tools/build-wx-mingw")
    if(TARVIK_WX_PREFIX)
        # The toolchains search only under their root path, and FindwxWidgets looks for wx-config and
        # wx/version.h through that search: the prefix joins the root path. Naming wx-config as well
        # keeps a changed prefix from finding the old one.
        list(APPEND CMAKE_FIND_ROOT_PATH "${TARVIK_WX_PREFIX}")
        set(wxWidgets_CONFIG_EXECUTABLE "${TARVIK_WX_PREFIX}/bin/wx-config" CACHE FILEPATH "" FORCE)
        find_package(wxWidgets 3.2 REQUIRED COMPONENTS core base adv)
    endif()
else()
    find_package(wxWidgets 3.2 COMPONENTS core base adv)
endif()
set(TARVIK_WX_FOUND ${wxWidgets_FOUND})

# tarvik_wx: what code that uses wxWidgets links to (include directories, definitions, flags, libraries).
if(TARVIK_WX_FOUND)
    add_library(tarvik_wx INTERFACE)
    target_include_directories(tarvik_wx SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
    target_compile_definitions(tarvik_wx INTERFACE ${wxWidgets_DEFINITIONS})
    # C++ only: the resource compiler takes the definitions and include directories but not these flags.
    target_compile_options(tarvik_wx INTERFACE "$<$<COMPILE_LANGUAGE:CXX>:${wxWidgets_CXX_FLAGS}>")
    target_link_libraries(tarvik_wx INTERFACE ${wxWidgets_LIBRARIES})
endif()

# tarvik_wx_program(target sources...): a GUI program linked with tarvik_wx. On Windows a GUI-subsystem
# .exe with wxWidgets' resources (the common-controls manifest, without which controls look like
# Windows 95's); linked -static by the top-level options, so it imports only system DLLs.
function(tarvik_wx_program target)
    set(rc)
    if(WIN32)
        set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}_wx.rc)
        file(WRITE ${rc} "#include \"wx/msw/wx.rc\"\n")
    endif()
    add_executable(${target} WIN32 ${ARGN} ${rc})
    target_link_libraries(${target} PRIVATE tarvik_wx)
endfunction()
