// The nation that the DSV and Lenex exports write for an athlete: the
// athlete's own (PerNation) when one is stored, else that of the athlete's
// club (VerNation), else "GER". The person caches give "GER" for an empty
// PerNation already, which would pass a club from abroad over; so the
// stored fields are read here, once per export.
#pragma once

#include <cstdint>
#include <map>
#include <string>

class ExportNations {
  public:
    // Reads wkperson and wkverein (a table the meet lacks adds nothing).
    ExportNations();
    // The nation of a person or relay team; "GER" for an unknown id.
    std::string Of(int32_t personId) const;

  private:
    std::map<int32_t, std::string> nations_; // PerId -> own or club's nation
};
