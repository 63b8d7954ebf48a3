// JPEG test files and reference decodes made with the system's libjpeg.
#include "jpegref.h"

#include <cstdio>
#include <cstdlib>
// libjpeg's header needs size_t and FILE first.
#include <jpeglib.h>

namespace pictest {

// Makes JPEG files in memory and decodes them again through libjpeg, so that tests have files of a
// chosen kind and a second opinion on their pixels. Both functions follow libjpeg's call order:
// error manager and create, source or destination, settings, start, one row at a time, finish,
// destroy. The standard error manager ends the process on a fatal error, so neither function has a
// failure result.
std::vector<uint8_t> jpegencode(const fixtures::Picture &p, const JpegOpts &o)
{
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char *mem = nullptr;
    unsigned long memsize = 0;
    jpeg_mem_dest(&c, &mem, &memsize);
    c.image_width = (JDIMENSION)p.w;
    c.image_height = (JDIMENSION)p.h;
    c.input_components = o.grey ? 1 : 3;
    c.in_color_space = o.grey ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults depend on the input colour space, so it is set before this call; quality,
    // sampling and scans come after it, or they would be overwritten.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, o.quality, o.forcebaseline ? TRUE : FALSE);
    if (!o.grey) {
        // Component 0 is luma, and chroma keeps its default 1 x 1, so factors 2 x 2 give 4:2:0 and
        // 1 x 1 give 4:4:4.
        c.comp_info[0].h_samp_factor = o.hs;
        c.comp_info[0].v_samp_factor = o.vs;
    }
    c.restart_interval = (unsigned)o.restart;
    jpeg_scan_info scans[3];
    // Progressive is tested first, so noninterleaved has no effect when both are set.
    if (o.progressive) {
        jpeg_simple_progression(&c);
    } else if (o.noninterleaved) {
        for (int i = 0; i < c.num_components; i++) {
            scans[i].comps_in_scan = 1;
            scans[i].component_index[0] = i;
            scans[i].Ss = 0;
            scans[i].Se = 63;
            scans[i].Ah = scans[i].Al = 0;
        }
        // libjpeg keeps this pointer instead of copying the scans, so the array must live until
        // compression is finished.
        c.scan_info = scans;
        c.num_scans = c.num_components;
    }
    jpeg_start_compress(&c, TRUE);
    std::vector<uint8_t> row((size_t)p.w * 3);
    while (c.next_scanline < c.image_height) {
        int y = (int)c.next_scanline;
        for (int x = 0; x < p.w; x++) {
            uint32_t v = p.at(x, y);
            if (o.grey) {
                row[x] = (uint8_t)v;  // the blue byte carries the level
            } else {
                row[x * 3] = (uint8_t)(v >> 16);
                row[x * 3 + 1] = (uint8_t)(v >> 8);
                row[x * 3 + 2] = (uint8_t)v;
            }
        }
        JSAMPROW rp = row.data();
        jpeg_write_scanlines(&c, &rp, 1);
    }
    jpeg_finish_compress(&c);
    // The buffer and its size are final only after the finish call. The bytes are copied out
    // before free, because jpeg_destroy_compress leaves that buffer to the caller.
    std::vector<uint8_t> out(mem, mem + memsize);
    jpeg_destroy_compress(&c);
    free(mem);
    return out;
}

fixtures::Picture jpegreference(const std::vector<uint8_t> &file)
{
    jpeg_decompress_struct d;
    jpeg_error_mgr err;
    d.err = jpeg_std_error(&err);
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, file.data(), (unsigned long)file.size());
    // Reading the header fills in the component count and default decode settings, so the choices
    // below must come after it and before the start call.
    jpeg_read_header(&d, TRUE);
    bool grey = d.num_components == 1;
    d.out_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    d.dct_method = JDCT_FLOAT;
    d.do_fancy_upsampling = FALSE;
    d.do_block_smoothing = FALSE;
    jpeg_start_decompress(&d);
    fixtures::Picture p((int)d.output_width, (int)d.output_height);
    std::vector<uint8_t> row((size_t)d.output_width * d.output_components);
    while (d.output_scanline < d.output_height) {
        int y = (int)d.output_scanline;
        JSAMPROW rp = row.data();
        jpeg_read_scanlines(&d, &rp, 1);
        for (int x = 0; x < p.w; x++)
            p.at(x, y) = grey ? fixtures::argb(row[x], row[x], row[x])
                              : fixtures::argb(row[x * 3], row[x * 3 + 1], row[x * 3 + 2]);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    return p;
}

}  // namespace pictest
