// SPDX-License-Identifier: GPL-3.0-or-later
// One photograph of a render batch, in its worker process: decoded, reduced
// when a size limit asks for it, rendered by the engine, and written to its
// output file or to standard output.
#pragma once

#include "Engine.h"
#include "RenderRequest.h"
#include "Workers.h"

#include <cstddef>
#include <string>

// True with the output written in *message, or false with
// "input: reason". With request.verbose, the steps and their times are told
// through link as they happen.
bool TgRenderOne(TgEngine& engine, const TgRenderRequest& request, size_t index, TgWorkerLink& link,
                 std::string* message);
