// The help topic table, help locations and the help window's place. See
// help.h.
#include "controls/help.h"

#include "base/files/files.h"
#include "base/text/text.h"

namespace {

struct HelpTopic {
    int32_t id;
    const char* topic;
};

// In search order; 12031 to 12037 are the pages of the events dialog 12030.
const HelpTopic kHelpTopics[] = {
    {19010, "hlp_index"},        {19020, "hlp_menu_quick"},   {18210, "idb_atm_config"},
    {18200, "idb_atm_main"},     {18220, "idb_atm_search"},   {13100, "idb_end_mak"},
    {15940, "idb_export_atm"},   {15900, "idb_export_dsv"},   {15910, "idb_export_result"},
    {15930, "idb_export_web"},   {11140, "idb_file_load"},    {11110, "idb_file_new"},
    {11120, "idb_file_open"},    {11130, "idb_file_save"},    {19210, "idb_hlp_about"},
    {19230, "idb_hlp_update"},   {13200, "idb_laneset"},      {11152, "idb_lxf_enm_r"},
    {11151, "idb_lxf_enm_w"},    {11154, "idb_lxf_entry_w"},  {11153, "idb_lxf_invit_w"},
    {11157, "idb_lxf_record_r"}, {11155, "idb_lxf_result_w"}, {13140, "idb_mel_abm"},
    {13160, "idb_mel_ack"},      {13080, "idb_mel_chg"},      {13090, "idb_mel_dms"},
    {13150, "idb_mel_enm"},      {13050, "idb_mel_imp"},      {13040, "idb_mel_kgr"},
    {13070, "idb_mel_make"},     {13030, "idb_mel_mel"},      {13180, "idb_mel_not"},
    {13020, "idb_mel_per"},      {13010, "idb_mel_ver"},      {18010, "idb_opt_def"},
    {18055, "idb_opt_delete"},   {18190, "idb_opt_dsvnamen"}, {18110, "idb_opt_expzw"},
    {18020, "idb_opt_len"},      {18040, "idb_opt_pimport"},  {18060, "idb_opt_point_dbs"},
    {18160, "idb_opt_rec_def"},  {18030, "idb_opt_recex"},    {18025, "idb_opt_select_point"},
    {18050, "idb_opt_settings"}, {18130, "idb_opt_zip"},      {15330, "idb_pri_dms"},
    {15340, "idb_pri_dmsj"},     {15520, "idb_pri_enm"},      {15525, "idb_pri_enm_rz"},
    {15030, "idb_pri_font"},     {15540, "idb_pri_med"},      {15100, "idb_pri_mel"},
    {15200, "idb_pri_pro"},      {15020, "idb_pri_setup"},    {15400, "idb_pri_stk"},
    {15300, "idb_pri_urk"},      {15320, "idb_pri_urkdef"},   {15310, "idb_pri_urksel"},
    {15510, "idb_pri_venm"},     {15600, "idb_pri_ver"},      {15500, "idb_pri_vres"},
    {15530, "idb_pro_kor"},      {14090, "idb_res_abs"},      {14140, "idb_res_cabs"},
    {14010, "idb_res_inp"},      {14100, "idb_res_make"},     {14130, "idb_res_ns"},
    {14030, "idb_res_st"},       {14040, "idb_res_typ"},      {14020, "idb_res_zw"},
    {13500, "idb_sel_per"},      {15560, "idb_web_upload"},   {12020, "idb_wk_abs"},
    {12040, "idb_wk_akd"},       {12010, "idb_wk_bas"},       {12030, "idb_wk_def"},
    {12031, "idb_wk_def1"},      {12032, "idb_wk_def2"},      {12033, "idb_wk_def3"},
    {12034, "idb_wk_def4"},      {12036, "idb_wk_def6"},      {12037, "idb_wk_def6"},
    {12060, "idb_wk_kom"},       {12050, "idb_wk_wer"},       {12051, "idb_wk_wercpy"},
    {12090, "idb_wk_wgrp"},      {1149, "idm_finish"},
};

constexpr char kDefaultTopic[] = "hlp_index";
constexpr int32_t kHelpMargin = 20;

} // namespace

const char* helpTopicOf(int32_t key)
{
    for (const HelpTopic& row : kHelpTopics)
        if (row.id == key)
            return row.topic;
    return kDefaultTopic;
}

std::string helpLocation(const char* programFile, const char* topic)
{
    char* file = pathSibling(programFile ? programFile : "", "chm::/html\\", nullptr);
    std::string location = file ? file : "";
    strFree(file);
    location += topic ? topic : kDefaultTopic;
    location += ".htm";
    return location;
}

HelpRect helpWindowPlace(const HelpRect& mainWindow)
{
    return {mainWindow.left + kHelpMargin, mainWindow.top + kHelpMargin, mainWindow.right,
            mainWindow.bottom - kHelpMargin};
}
