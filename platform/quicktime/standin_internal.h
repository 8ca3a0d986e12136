// Pieces of the in-process QuickTime shared between its files.
#pragma once

#include <atomic>
#include <memory>

#include "platform/quicktime/resource_fork.h"
#include "platform/quicktime/standin.h"

// Calls a routine through a pointer of another type, as QuickTime's mixed-mode glue
// does by design; clang's check of such calls is off for these few functions.
#if defined(__clang__)
#define NACRE_MIXED_MODE_CALL __attribute__((no_sanitize("function")))
#else
#define NACRE_MIXED_MODE_CALL
#endif

namespace nacre::qt::internal {

// QuickTime's own components (the base image decompressor) register through this.
Component RegisterBuiltInComponent(const ComponentDetails& details, ComponentRoutineProcPtr entry);
// Registers the base image decompressor once; called before any component lookup.
void RegisterBaseDecompressor();
bool BaseDecompressorAvailable();

// The slots of a call's parameters (params[1] is only the first of them).
inline RefCon* ParamSlots(ComponentParameters* params) { return &params->params[0]; }
inline int ParamCount(const ComponentParameters* params) { return params->paramSize / int(sizeof(RefCon)); }

}  // namespace nacre::qt::internal
