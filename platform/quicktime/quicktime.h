/* Everything the decompressor component uses of QuickTime and of the host system. */
#ifndef NACRE_QUICKTIME_H
#define NACRE_QUICKTIME_H

#include "platform/quicktime/qt_base.h"
#include "platform/quicktime/qt_components.h"
#include "platform/quicktime/qt_image_codec.h"
#include "platform/quicktime/win32_host.h"

#endif
