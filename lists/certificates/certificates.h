// Certificates: one page per placed result (list 15300) or per participant
// (list 15350), each laid out by a certificate layout of the layout cache
// (data/cache/certificatecache.h). A field's text template holds
// placeholders, a keyword between "<<" and ">>", that certRenderLayout
// replaces by the data of one certificate; listBuildCertificates draws the
// pages. The print dialog hands its club, person and scoring-group choice
// through the certificate filter, and marks the printed events only once the
// printer took the job (certMarkPrinted): building alone marks nothing.
#pragma once

#include "engine/kombiresults.h"
#include "lists/core/listcontext.h"
#include "lists/mainlists/listoptions.h"

#include <cstdint>
#include <string>
#include <vector>

// The pieces of one template while it is resolved: plain texts (id -1) and
// keyword items with an optional argument. Grows by 16 items.
class CTextList {
  public:
    struct Item {
        int id;     // keyword id, -1 for plain text
        char* text; // owned copy; may be null
    };

    CTextList() = default;
    ~CTextList();
    CTextList(const CTextList&) = delete;
    CTextList& operator=(const CTextList&) = delete;

    // Appends a copy of text as a plain item; nothing for an empty text.
    // False when memory runs out.
    bool AddText(const char* text, size_t length);
    // Appends a keyword item with a copy of the argument (null: none);
    // ignored for a negative id. False when memory runs out.
    bool AddKeyword(int id, const char* argument);
    // Grows the array by 16 items when it is full; false when memory runs out.
    bool Grow();
    // Replaces the item's text by a copy of text and makes it plain.
    bool Resolve(int index, const std::string& text);

    int Count() const { return count_; }
    int DetailCount() const { return details_; }
    const Item& At(int i) const { return items_[i]; }

  private:
    Item* items_ = nullptr;
    int capacity_ = 0;
    int count_ = 0;
    int details_ = 0; // items with a detail-row keyword (ids 18 to 23)
};

// One certificate row: a placed result, a participant or a combined-ranking
// entry.
struct CertificateRowData {
    int32_t index = -1; // 0-based event index, or combined-ranking index
    int32_t flag = 0;   // combined rankings: set for rows without a certificate
    int32_t place = 0;
    int32_t ageGroup = 0;
    int32_t scoringGroup = 0;
    int32_t resultId = 0;
    int32_t club = 0;
    int32_t person = 0;
    int32_t layout = 0; // the event's WkUrkDef or the ranking's KomUrkDef
    int32_t time = 0;
    int32_t points = 0;
    int32_t entry = 0;  // combined rankings: the entry's record number
    bool kombi = false; // the row comes from a combined ranking
};

// Field types of certRenderLayout.
enum : int {
    CERT_FIELD_NONE = 0,         // detail keywords without detail rows: not drawn
    CERT_FIELD_TEXT = 1,         // a text
    CERT_FIELD_PICTURE = 2,      // "BMP:" a picture at the field's place
    CERT_FIELD_WIDE_PICTURE = 3, // "BILD:" a picture up to the right edge
    CERT_FIELD_DETAILS = 10,     // + r: a block of r detail rows
    CERT_FIELD_MEMBERS = 1000,   // + m: the word-wrapped list of m members
};

// The text of an unsupported keyword.
extern const char* const kCertDefinitionError;

// Resolves a template into *out for one certificate. nameForm 1 writes
// "<<PERSON>>" as "last, first". members holds the person id of member n at
// n - 1 (0 for a missing one); details are the detail rows of a combined
// ranking. Returns the field type (CERT_FIELD_*). A picture's file name must
// be a plain name in the meet folder; any other names the definition error.
int certRenderLayout(const char* templ, std::string* out, int nameForm,
                     const CertificateRowData& row, const std::vector<int32_t>& members,
                     const std::vector<KombiDetailRow>& details);

// The certificates' options by name: the entries of the 24 ListOptions of
// dialog 15300 that the certificates use.
struct CertificateOptions {
    int32_t fromPlace = 0;     // [3] the best place that gets one (0 or less: open)
    int32_t toPlace = 0;       // [4] the last place that gets one (0 or less: open)
    int32_t layout = 0;        // [5] the layout of the participant certificates (0 none)
    int32_t design = 0;        // [6] box 3151: one empty copy of the layout, for its design
    int32_t clubOrder = 0;     // [7] box 3152: ordered by club
    int32_t lastNameFirst = 0; // [8] box 3153: "<<PERSON>>" as "last, first"
    int32_t participants = 0;  // [10] box 3155, stored only: the participant list is 15350
    int32_t copyPerMember = 0; // [11] box 3156: a copy for each member of a relay or
                               //      ranking; the meet setting holds it turned over
    int32_t exporting = 0;     // [20] 1 from the export button
};
// The named options from a stored list of 24 (null: all 0), and back into
// one: the entries without a name keep their numbers.
CertificateOptions certificateOptionsFromStored(const int32_t* stored);
void certificateOptionsToStored(const CertificateOptions& options, int32_t* stored);
// The table of the named entries, and the options the dialog starts from.
ListOptionTable<CertificateOptions> certificateOptionTable();
CertificateOptions certificateOptionsDefaults();

// The builder of lists 15300 (variant 0) and 15350 (variant 1); options is
// the ListOptions array of dialog 15300 (CertificateOptions in stored form). 0 when there is
// nothing to print.
int listBuildCertificates(ListContext& ctx, const void* options);

// The filter of the print dialog: club and person id, 1-based scoring
// group; 0 for all. Module state.
struct CertificateFilter {
    int32_t club = 0;
    int32_t person = 0;
    int32_t group = 0;
};
CertificateFilter& certFilter();

// The wkdef records of the events that the last build gave certificates.
const std::vector<int32_t>& certPendingEvents();
// Sets WkstatUrk of the pending events to 1 and forgets them; call after
// the job was printed. The number of events marked.
int certMarkPrinted();
// Forgets the pending events (a cancelled or failed print).
void certDropPending();

// Filter and pending events back to their start (tests).
void certificatesReset();
