// The resources the component library carries: the build step appends them to the
// library as a resource fork with its trailer.
#pragma once

#include <vector>

#include "platform/quicktime/resource_fork.h"

namespace nacre::component {

std::vector<qt::rsrc::Resource> ComponentResources();

}  // namespace nacre::component
