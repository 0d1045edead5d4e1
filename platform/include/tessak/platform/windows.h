// Everything of the platform layer's system interface in one include.
#pragma once

#include "tessak/platform/export.h"

#include "tessak/platform/controls.h"
#include "tessak/platform/fileapi.h"
#include "tessak/platform/kernel.h"
#include "tessak/platform/mmsystem.h"
#include "tessak/platform/resources.h"
#include "tessak/platform/types.h"
#include "tessak/platform/winerror.h"
#include "tessak/platform/wingdi.h"
#include "tessak/platform/winuser.h"

TESSAK_EXPORT_BEGIN

TESSAK_EXPORT_END
