// The memory of parsed formulas for a computation of every combined ranking (kombiComputeAll).
#pragma once

// While one stands, kombiParseDefinition (engine/kombidef.h) answers a text it has parsed
// before from memory: a computation of every ranking parses each formula once per stage and
// event, and each parse looks its event keys up in the event list. The event list must not
// change while it stands; the memory goes with the last one.
//
// User-interface thread only.
class KombiParseMemo {
  public:
    KombiParseMemo();
    ~KombiParseMemo();
    KombiParseMemo(const KombiParseMemo&) = delete;
    KombiParseMemo& operator=(const KombiParseMemo&) = delete;
};
