/*
 * Decodes a JPEG held in memory with libjpeg, line by line, and keeps only whether that worked,
 * the picture's size and the library's message. libjpeg reports a fatal error through a callback
 * that must not return, so OnError jumps back into Decode, which cleans up and returns false.
 * CheckJpeg turns that outcome into a JpegCheck.
 */
#include "check/jpeg_check.h"

#include <csetjmp>
#include <cstdio>
// libjpeg's header expects FILE and size_t to be declared already.
#include <jpeglib.h>

namespace {

struct ErrorExit {
    // Must stay the first member: OnError casts libjpeg's pointer to this manager back to the
    // whole ErrorExit.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void OnError(j_common_ptr info) {
    ErrorExit* exit = reinterpret_cast<ErrorExit*>(info->err);
    (*info->err->format_message)(info, exit->message);
    std::longjmp(exit->jump, 1);
}

void IgnoreMessage(j_common_ptr) {}

// Only plain data lives in this frame: longjmp skips destructors.
bool Decode(const unsigned char* bytes, unsigned long size, int& width, int& height,
            char* message) {
    jpeg_decompress_struct info;
    ErrorExit error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = OnError;
    error.manager.output_message = IgnoreMessage;
    error.message[0] = '\0';
    if (setjmp(error.jump)) {
        std::snprintf(message, JMSG_LENGTH_MAX, "%s", error.message);
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, const_cast<unsigned char*>(bytes), size);
    // TRUE makes a stream that holds tables but no picture an error.
    jpeg_read_header(&info, TRUE);
    // The toolkit asks for CMYK from CMYK pictures and RGB from all others.
    if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK) {
        info.out_color_space = JCS_CMYK;
    } else {
        info.out_color_space = JCS_RGB;
    }
    jpeg_start_decompress(&info);
    const int stride = static_cast<int>(info.output_width) * info.output_components;
    // The row buffer belongs to libjpeg's image pool, so destroying `info` frees it after an error
    // jump too.
    JSAMPARRAY row =
        (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE, stride, 1);
    while (info.output_scanline < info.output_height) jpeg_read_scanlines(&info, row, 1);
    width = static_cast<int>(info.output_width);
    height = static_cast<int>(info.output_height);
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

}  // namespace

JpegCheck CheckJpeg(const unsigned char* bytes, std::size_t size) {
    JpegCheck check;
    char message[JMSG_LENGTH_MAX];
    check.loadable =
        Decode(bytes, static_cast<unsigned long>(size), check.width, check.height, message);
    // Decode fills `message` only when it fails; otherwise it is uninitialised.
    if (!check.loadable) check.problem = wxString::FromUTF8(message);
    return check;
}
