# The browser build's libraries. zlib, libpng, libjpeg-turbo and FreeType for wasm, from
# Debian's source packages (see scripts/wasm-libs.sh), kept in <build>/wasm-libs so a new
# configure does not rebuild them.
set(VESKA_WASM_LIBS ${CMAKE_BINARY_DIR}/wasm-libs)
execute_process(COMMAND ${CMAKE_SOURCE_DIR}/scripts/wasm-libs.sh ${VESKA_WASM_LIBS}
                RESULT_VARIABLE wasm_libs_result)
if(NOT wasm_libs_result EQUAL 0)
  message(FATAL_ERROR "scripts/wasm-libs.sh could not build the wasm libraries")
endif()

function(veska_wasm_lib name file)
  add_library(wasm::${name} STATIC IMPORTED GLOBAL)
  set_target_properties(wasm::${name} PROPERTIES
    IMPORTED_LOCATION ${VESKA_WASM_LIBS}/lib/${file}
    INTERFACE_INCLUDE_DIRECTORIES "${ARGN}"
    INTERFACE_LINK_LIBRARIES "${wasm_lib_deps}")
endfunction()
set(wasm_lib_deps "")
veska_wasm_lib(zlib libz.a ${VESKA_WASM_LIBS}/include)
set(wasm_lib_deps wasm::zlib)
veska_wasm_lib(png libpng16.a ${VESKA_WASM_LIBS}/include)
veska_wasm_lib(freetype libfreetype.a ${VESKA_WASM_LIBS}/include/freetype2)
set(wasm_lib_deps "")
veska_wasm_lib(jpeg libjpeg.a ${VESKA_WASM_LIBS}/include)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/scripts/wasm-libs.sh)

