// In-memory double of the registry seam (base/settings/registry.h): keys and values
// live in a map for the test's process, so tests never touch a registry.
#pragma once

// Forgets every key and value and allows writes again.
void registryDoubleReset();
// While on, every write, delete and key creation fails as for a key that
// cannot be opened.
void registryDoubleDenyWrites(bool on);
