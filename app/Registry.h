#pragma once
// Registers every scene-object template and settings type of the program with the resource registry.
void RegisterAll();
