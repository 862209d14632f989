# stb_image (PNG decoding for the window icon and the sprites), from Debian's libstb.
target_link_libraries(brindlemark_core PUBLIC stb)
# The fuzz build decodes PNG with its own instrumented copy of the decoder, taken
# from the same header; it comes first in the link, so the library's copy is not used.
if(BM_FUZZ)
  set(BM_STB_IMAGE_IMPL ${CMAKE_SOURCE_DIR}/tests/fuzz/support/stb_image_impl.c)
  target_sources(brindlemark_core PRIVATE ${BM_STB_IMAGE_IMPL})
  # The decoder's PNG reader adds a zero offset to a null buffer when an image
  # chunk is empty, and copies zero bytes from it: harmless, but the sanitizer
  # stops on both. Those two checks are off for this file only, so the fuzzers
  # keep looking past them at our own code.
  set_source_files_properties(${BM_STB_IMAGE_IMPL} PROPERTIES SKIP_PRECOMPILE_HEADERS ON
    COMPILE_OPTIONS -fno-sanitize=pointer-overflow,nonnull-attribute)
endif()
# FreeType (font files: checked loading and rasterising), from Debian's libfreetype-dev.
# It is the system's build: the fuzz targets check what the game does with it, but
# the fuzzer sees no coverage inside it.
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
target_link_libraries(brindlemark_core PUBLIC PkgConfig::FREETYPE)
