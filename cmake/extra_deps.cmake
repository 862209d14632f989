# stb_image (PNG decoding for the window icon), from Debian's libstb.
target_link_libraries(brindlemark_core PUBLIC stb)
# FreeType (font files: checked loading and rasterising), from Debian's libfreetype-dev.
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
target_link_libraries(brindlemark_core PUBLIC PkgConfig::FREETYPE)
