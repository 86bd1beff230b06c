/* The freetype options of the web page's build (tools/third-party/build-web-libs, named through
 * FT_CONFIG_OPTIONS_H): freetype's own, less those that only a face unlike the page's calls on.
 * The page's faces are bare TrueType outlines, opened from the program's memory, with no
 * variations, bitmap strikes, colour, SVG glyphs or BDF properties: freetype never runs the code
 * these build in for them, which would be near a tenth of what a first visit downloads. */
#include <freetype/config/ftoption.h>
/* Faces compressed with gzip (WOFF among them) or with LZW. */
#undef FT_CONFIG_OPTION_USE_ZLIB
#undef FT_CONFIG_OPTION_USE_LZW
/* Faces in Macintosh resource forks, and the files beside a face that hold them. */
#undef FT_CONFIG_OPTION_MAC_FONTS
#undef FT_CONFIG_OPTION_GUESSING_EMBEDDED_RFORK
/* Faces handed over glyph by glyph by a program that keeps them itself. */
#undef FT_CONFIG_OPTION_INCREMENTAL
/* Variable faces (fvar, gvar, avar, cvar, HVAR, MVAR). */
#undef TT_CONFIG_OPTION_GX_VAR_SUPPORT
/* Bitmap strikes (EBLC, CBLC, sbix), colour layers (COLR, CPAL), SVG glyphs, BDF properties. */
#undef TT_CONFIG_OPTION_EMBEDDED_BITMAPS
#undef TT_CONFIG_OPTION_COLOR_LAYERS
#undef TT_SUPPORT_COLRV1
#undef FT_CONFIG_OPTION_SVG
#undef TT_CONFIG_OPTION_BDF
