#ifndef QUIBR_RUN_PREVIEW_PLATFORM_H_
#define QUIBR_RUN_PREVIEW_PLATFORM_H_

#include <memory>

#include "platform/platform.h"

// The platform of a preview: `system` for everything but the renames, which
// are predicted and never made. A rename is predicted to succeed when
// `system` allows it (`MayRename`) and its new name is free: free when no
// earlier predicted rename went to it and either no entry bears it now, or
// an earlier predicted rename left it, or the entry bearing it is the one
// renamed (`NamesSameEntry`, the rule the real rename follows). A run over
// this platform prints the report that the run over `system`, started right
// after it on the same tree, prints.
std::unique_ptr<Platform> PreviewOf(Platform& system);

#endif  // QUIBR_RUN_PREVIEW_PLATFORM_H_
