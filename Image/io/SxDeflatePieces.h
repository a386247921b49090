// SPDX-License-Identifier: GPL-3.0-or-later
// Internal to the PNG and TIFF encoders: a picture's rows compressed in
// independent pieces on the thread pool.
//
// A piece is a fixed run of rows, chosen from the width alone, so the bytes
// written do not depend on the number of threads. Deflate on a photograph
// (which the render always leaves grainy) finds almost no repeated strings
// after row filtering: Huffman coding alone gives files as small as zlib's
// level 6 at a tenth of its time; pieces that are mostly runs (transparent
// margins, flat fills) are coded with run-length matches instead.
#pragma once

#include "SxImage.h"
#include "SxImageEncode.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace sx {

// Every pixel's alpha is 255: the file can leave the alpha channel out and
// still decode to the same pixels.
bool ImageIsOpaque(const ImageRgbaBytes* img);

// One row in the files' byte order: red, green, blue and, with 4 channels,
// alpha (3 channels: alpha left out).
void PackRow(const RgbaBytes* src, int width, int channels, uint8_t* dst);

// The rows of one piece for rows of rowBytes bytes: about 384 KiB of data
// (each piece restarts the coder, which costs a few bytes), at least 1.
int PieceRows(size_t rowBytes);

// How a piece's deflate data is framed.
enum class DeflateFrame {
    // Raw deflate ending on a byte boundary with a sync flush, so that the
    // next piece can follow; the last piece of the stream ends it.
    RawContinued,
    RawLast,
    // A whole zlib stream (a TIFF strip).
    Zlib,
};

// Compresses in[0, size) into the start of *buffer, which grows as needed
// and never shrinks (it is reused from piece to piece). The number of bytes
// written, or 0 when zlib fails (out of memory); std::bad_alloc may come
// from *buffer.
size_t DeflatePiece(const uint8_t* in, size_t size, DeflateFrame frame, std::vector<uint8_t>* buffer);

// A band's working memory, kept from one piece to the next so that each
// piece neither allocates nor clears its buffers again. make() leaves its
// compressed bytes at the start of `deflated`, which is handed to deliver()
// and comes back to a band once delivered.
struct PieceScratch {
    std::vector<uint8_t> rows, filtered, deflated;
};

// Runs make(piece, scratch) for every piece 0 .. count - 1 on the thread
// pool, the threads taking the next piece as they finish one; make returns
// the number of compressed bytes it left in scratch.deflated, 0 when it
// failed (with *reason set). deliver(piece, bytes) runs on the calling thread
// for every piece in order, as soon as it and those before it are made (the
// file is written while the rest are compressed). The calling thread, between
// its pieces, tells progress the share of pieces made (when progress is set);
// once it answers false, or make fails or throws, or deliver returns false or
// throws, no further piece is started. Returns "" when every piece was made
// and delivered, else the reason: "cancelled", "out of memory" or the first
// failure written to *reason.
std::string MakePieces(int count,
                       const std::function<size_t(int piece, PieceScratch& scratch, std::string* reason)>& make,
                       const std::function<bool(int piece, const uint8_t* bytes, size_t size, std::string* reason)>& deliver,
                       const EncodeProgress& progress);

} // namespace sx
