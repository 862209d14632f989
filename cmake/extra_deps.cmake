# stb_image (PNG decoding for the window icon), from Debian's libstb.
target_link_libraries(brindlemark_core PUBLIC stb)
