/* The freetype modules built into the web page (tools/third-party/build-web-libs): the page
 * draws TrueType faces only, with their own hinting, into anti-aliased bitmaps; the drivers of
 * other formats, the auto-hinter and the other renderers would only add to its download. */
FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )
