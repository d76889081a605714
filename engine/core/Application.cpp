/*
 * Fills the application's identifier and version from build macros.
 */
#include "engine/core/Application.h"

#include "AppInfo.h"

namespace engine {

std::string Application::identifier_ = BP_APP_IDENTIFIER;
std::string Application::version_ = BP_APP_VERSION;

}  // namespace engine
