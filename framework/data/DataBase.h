#pragma once
// Base of every stored record. A record lists its fields once with BP_RECORD (engine/store/Record.h).
#include "engine/core/Event.h"
#include "engine/store/Record.h"

namespace TamoFramework {

struct DataBase {
    // Raised with a record that changed; listened to by the UI binders (DataBaseGUIReceiver).
    static inline engine::Event<DataBase*> DataChangedEvent;
};

}  // namespace TamoFramework
