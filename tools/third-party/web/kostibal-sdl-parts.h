/* Forced into every file of SDL's web build (tools/third-party/build-web-libs): the optional
 * parts of SDL's pixel code that the page draws with. SDL_LEAN_AND_MEAN leaves all of them out,
 * and each one the page needs is named back in; what stays out is what no surface or texture of
 * the page is made of: YUV formats (SDL_HAVE_YUV) and JPEG-compressed frames (SDL_HAVE_STB),
 * which come from video and cameras. */
#define SDL_LEAN_AND_MEAN 1
/* Blits from surfaces of fewer than eight bits, of a palette, with alpha, between formats, and
 * the generated ones with modulation, blending and scaling, which the software renderer draws
 * with; the run-length encoding it keeps opaque textures in. */
#define SDL_HAVE_BLIT_0 1
#define SDL_HAVE_BLIT_1 1
#define SDL_HAVE_BLIT_A 1
#define SDL_HAVE_BLIT_N 1
#define SDL_HAVE_BLIT_N_RGB565 1
#define SDL_HAVE_BLIT_AUTO 1
#define SDL_HAVE_RLE 1
/* The page draws with it where it has no WebGL. */
#define SDL_VIDEO_RENDER_SW 1
