// SPDX-License-Identifier: GPL-3.0-or-later
// Where a render goes and how it is written. The format comes from the
// output's extension exactly as in the desktop's export (jpg flattened onto
// white, png and tif/tiff with alpha; any case), and the file is written by
// the export's own writer.
//
// Writing never leaves a half-written file: the render goes to one hidden
// temporary file in the output's folder (sx::AtomicFile), which then takes the
// output's name in one step. Without overwrite that step refuses to replace a file that
// appeared meanwhile.
#pragma once

#include "ExportWriter.h"
#include "SxImage.h"
#include "SxMetadata.h"

#include <cstdint>

#include <string>
#include <vector>

// jpg, jpeg, png, tif, tiff in any case: what the desktop saves under.
bool TgIsOutputExtension(const std::string& extension);

// The extension of input's output in a folder: format's when given, else the
// input's own where it can be written (a jpeg becomes jpg), else png.
std::string TgOutputExtension(const std::string& input, const std::string& format);

// The same file, found by identity for existing files and by path otherwise.
bool TgSameFile(const std::string& a, const std::string& b);

// Why output must not be written for this batch, or empty: it is one of the
// inputs or another file this run has read (sx::IsProtectedReadFile), an earlier entry of outputs (before
// index) already goes there, its folder does not exist, or it exists and overwrite is off. folderMade: the
// output's folder is made when needed (--out-dir), so it need not exist yet.
std::string TgOutputProblem(const std::vector<std::string>& inputs, const std::vector<std::string>& outputs,
                            size_t index, bool overwrite, bool folderMade = false);

// Writes render to path as the desktop's export does (jpeg: how a JPEG is
// encoded), with the photograph's information when metadata is given; with
// rowsWanted, while render is still being made (TgWriteExportFile). False
// with a reason when it could not be written or path exists and overwrite
// is off.
bool TgWriteOutputFile(const sx::ImageRgbaBytes& render, const std::string& path, bool overwrite,
                       std::string* reason, const TgJpegEncoding& jpeg = {},
                       const sx::PhotoMetadata* metadata = nullptr, const sx::RowsWanted& rowsWanted = {});

// Writes the file render would make in format ("jpg", "png", "tif"...) to
// standard output: encoded in memory, so no temporary file is ever made (and
// no photograph's information is added). False with a reason when it cannot
// be written whole (the reader has gone, the disk is full); *bytes is what
// the file holds.
bool TgWriteStandardOutput(const sx::ImageRgbaBytes& render, const std::string& format,
                           const TgJpegEncoding& jpeg, std::string* reason, uint64_t* bytes = nullptr);
