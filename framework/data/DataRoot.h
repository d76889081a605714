#pragma once
// Parent of every data manager's object, so that all of them survive scene loads with it.
#include "framework/singletons/SceneSingleton.h"

namespace TamoFramework {

class DataRoot : public SceneSingleton<DataRoot> {};

}  // namespace TamoFramework
