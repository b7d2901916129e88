// The ALGE database through ADO and the Jet OLE DB provider: the row source
// of algeConvertMdb. The objects are made from their program ids
// ("ADODB.Connection", "ADODB.Recordset") and driven through their vtable
// interfaces (adoint.h), so that no type library is needed; every COM
// failure is turned into a text here (the HRESULT and the error object's
// source and description) and reported by algeConvert.
#include "timing/alge/alge.h"

#include <windows.h>

#include <ole2.h>
#include <oleauto.h>
// The ADO interface header asks for a newer RPC header than mingw-w64
// ships; the interfaces it declares need nothing of that version.
#define __REQUIRED_RPCNDR_H_VERSION__ 475
#include <adoint.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string narrow(const wchar_t* text, UINT length)
{
    if (text == nullptr || length == 0)
        return "";
    const int n =
        WideCharToMultiByte(1252, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(1252, 0, text, static_cast<int>(length), out.data(), n, nullptr,
                            nullptr);
    return out;
}

std::wstring widen(const std::string& text)
{
    const int n = MultiByteToWideChar(1252, 0, text.c_str(), -1, nullptr, 0);
    std::wstring out(static_cast<size_t>(n > 0 ? n : 1), L'\0');
    if (n > 0)
        MultiByteToWideChar(1252, 0, text.c_str(), -1, out.data(), n);
    out.resize(n > 0 ? static_cast<size_t>(n - 1) : 0);
    return out;
}

// The interfaces of ADO: those of ADO 6 and their older twins of the same
// layout (the ones Wine's ADO answers to).
const IID kIidConnection[] = {
    {0x00001550, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x6D, 0x2E, 0xA4}},
    {0x00000550, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x6D, 0x2E, 0xA4}}};
const IID kIidRecordset[] = {
    {0x00001556, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x6D, 0x2E, 0xA4}},
    {0x00000556, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x6D, 0x2E, 0xA4}}};

// The error of a failed call: code, message, source and description.
std::string errorText(HRESULT hr, const EXCEPINFO* info)
{
    char code[64];
    std::snprintf(code, sizeof code, "Code = %08lx", static_cast<unsigned long>(hr));
    std::string text = code;
    char message[512] = "";
    if (FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                       static_cast<DWORD>(info && info->scode ? info->scode : hr), 0, message,
                       sizeof message, nullptr) > 0) {
        std::string m = message;
        while (!m.empty() && (m.back() == '\r' || m.back() == '\n' || m.back() == ' '))
            m.pop_back();
        text += "\r\nMessage = " + m;
    }
    if (info != nullptr) {
        if (info->bstrSource)
            text += "\r\nSource = " + narrow(info->bstrSource, SysStringLen(info->bstrSource));
        if (info->bstrDescription)
            text += "\r\nDescription = " +
                    narrow(info->bstrDescription, SysStringLen(info->bstrDescription));
    }
    return text;
}

void clearInfo(EXCEPINFO* info)
{
    SysFreeString(info->bstrSource);
    SysFreeString(info->bstrDescription);
    SysFreeString(info->bstrHelpFile);
    *info = EXCEPINFO{};
}

// The error of a failed ADO call with the thread's error object, when the
// provider left one.
std::string callError(HRESULT hr, const char* call)
{
    EXCEPINFO info{};
    IErrorInfo* error = nullptr;
    if (GetErrorInfo(0, &error) == S_OK && error != nullptr) {
        // A part the error object cannot give stays empty in the text.
        (void)error->GetSource(&info.bstrSource);
        (void)error->GetDescription(&info.bstrDescription);
        error->Release();
    }
    std::string text = errorText(hr, &info) + "\r\n(" + call + ")";
    clearInfo(&info);
    return text;
}

template <typename T>
HRESULT create(const wchar_t* progId, const IID (&iids)[2], T** object, std::string* error)
{
    *object = nullptr;
    CLSID clsid;
    IUnknown* unknown = nullptr;
    HRESULT hr = CLSIDFromProgID(progId, &clsid);
    if (SUCCEEDED(hr))
        hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                              reinterpret_cast<void**>(&unknown));
    if (SUCCEEDED(hr)) {
        for (const IID& iid : iids) {
            hr = unknown->QueryInterface(iid, reinterpret_cast<void**>(object));
            if (SUCCEEDED(hr))
                break;
        }
        unknown->Release();
    }
    if (FAILED(hr))
        *error = errorText(hr, nullptr) + "\r\n(" + narrow(progId, lstrlenW(progId)) + ")";
    return hr;
}

// A value of the connection string: in double quotes when it holds a
// separator, so that a path never adds options of its own.
std::string connectionValue(const std::string& value)
{
    if (value.find_first_of(";'\"") == std::string::npos)
        return value;
    return "\"" + value + "\"";
}

class Bstr {
  public:
    explicit Bstr(const std::string& text) : value_(SysAllocString(widen(text).c_str())) {}
    ~Bstr() { SysFreeString(value_); }
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;
    BSTR get() const { return value_; }

  private:
    BSTR value_;
};

class AdoRowSource : public AlgeRowSource {
  public:
    AdoRowSource() { comReady_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)); }
    ~AdoRowSource() override
    {
        if (connection_ != nullptr) {
            if (connected_) // a copy that was only read: nothing to lose
                (void)connection_->Close();
            connection_->Release();
        }
        if (comReady_)
            CoUninitialize();
    }
    AdoRowSource(const AdoRowSource&) = delete;
    AdoRowSource& operator=(const AdoRowSource&) = delete;

    int open(const char* path, std::string* error) override
    {
        if (path == nullptr || path[0] == '\0' ||
            GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) {
            *error = "Die Datei ist nicht vorhanden.";
            return 0;
        }
        if (FAILED(create(L"ADODB.Connection", kIidConnection, &connection_, error)))
            return 0;
        const Bstr connect("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + connectionValue(path) +
                           ";");
        const Bstr user("admin"), password("");
        const HRESULT hr = connection_->Open(connect.get(), user.get(), password.get(), -1);
        if (FAILED(hr)) {
            *error = callError(hr, "Connection.Open");
            // ADO names a provider it cannot find by its own code or by
            // the failed look-up of the provider's class.
            if (hr == CO_E_CLASSSTRING || hr == static_cast<HRESULT>(0x800A0E7A))
                *error = "Der Datenbank-Treiber (OLE DB Provider \"Microsoft.Jet.OLEDB.4.0\") "
                         "ist auf diesem Rechner nicht installiert.\r\n" +
                         *error;
            return 0;
        }
        connected_ = true;
        return 1;
    }

    int query(const char* sql, std::vector<AlgeCellRow>* rows, std::string* error) override
    {
        _ADORecordset* set = nullptr;
        if (!connected_ || FAILED(create(L"ADODB.Recordset", kIidRecordset, &set, error)))
            return 0;
        VARIANT source, connection;
        VariantInit(&source);
        source.vt = VT_BSTR;
        source.bstrVal = SysAllocString(widen(sql).c_str());
        VariantInit(&connection);
        connection.vt = VT_DISPATCH;
        connection.pdispVal = connection_;
        const HRESULT hr =
            set->Open(source, connection, adOpenUnspecified, adLockUnspecified, adCmdText);
        VariantClear(&source); // the connection stays ours
        int ok = 0;
        if (FAILED(hr)) {
            *error = callError(hr, "Recordset.Open");
        } else {
            ok = readRows(set, rows, error);
            (void)set->Close(); // the rows are read; the set is released below
        }
        set->Release();
        return ok;
    }

  private:
    static int readRows(_ADORecordset* set, std::vector<AlgeCellRow>* rows, std::string* error)
    {
        for (;;) {
            VARIANT_BOOL atEnd = VARIANT_TRUE;
            HRESULT hr = set->get_EOF(&atEnd);
            if (FAILED(hr)) {
                *error = callError(hr, "Recordset.EOF");
                return 0;
            }
            if (atEnd != VARIANT_FALSE)
                return 1;
            ADOFields* fields = nullptr;
            hr = set->get_Fields(&fields);
            if (FAILED(hr) || fields == nullptr) {
                *error = callError(hr, "Recordset.Fields");
                return 0;
            }
            AlgeCellRow row;
            for (int k = 0; k < kAlgeColumns && SUCCEEDED(hr); ++k) {
                VARIANT index;
                VariantInit(&index);
                index.vt = VT_I4;
                index.lVal = k;
                ADOField* field = nullptr;
                hr = fields->get_Item(index, &field);
                VARIANT value;
                VariantInit(&value);
                if (SUCCEEDED(hr) && field != nullptr)
                    hr = field->get_Value(&value);
                if (field != nullptr)
                    field->Release();
                if (FAILED(hr)) {
                    *error = callError(hr, "Field.Value");
                    break;
                }
                if (value.vt != VT_NULL && value.vt != VT_EMPTY &&
                    SUCCEEDED(VariantChangeTypeEx(&value, &value, MAKELCID(0x0409, SORT_DEFAULT), 0,
                                                  VT_BSTR))) {
                    row[static_cast<size_t>(k)].present = true;
                    row[static_cast<size_t>(k)].text =
                        narrow(value.bstrVal, SysStringLen(value.bstrVal));
                }
                VariantClear(&value);
            }
            fields->Release();
            if (FAILED(hr))
                return 0;
            rows->push_back(row);
            hr = set->MoveNext();
            if (FAILED(hr)) {
                *error = callError(hr, "Recordset.MoveNext");
                return 0;
            }
        }
    }

    _ADOConnection* connection_ = nullptr;
    bool connected_ = false;
    bool comReady_ = false;
};

} // namespace

namespace {

AlgeRowSource* s_mdbSource = nullptr; // set by tests: read instead of the database

} // namespace

void algeSetMdbSource(AlgeRowSource* source)
{
    s_mdbSource = source;
}

void algeConvertMdb(const char* databasePath, const char* workFolder, int ignoreCorrections,
                    int writeLog)
{
    if (s_mdbSource != nullptr) {
        algeConvert(*s_mdbSource, databasePath, workFolder, ignoreCorrections, writeLog);
        return;
    }
    AdoRowSource source;
    algeConvert(source, databasePath, workFolder, ignoreCorrections, writeLog);
}
