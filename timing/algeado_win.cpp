// The ALGE database through ADO and the Jet OLE DB provider: the row source
// of algeConvertMdb. ADO is driven late-bound through IDispatch
// ("ADODB.Connection", "ADODB.Recordset"), so no type library is needed at
// build time; every COM failure is turned into a text here (the HRESULT and
// the provider's source and description) and reported by algeConvert.
#include "timing/alge.h"

#include <windows.h>

#include <oleauto.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Fetches database rows for algeConvert, to which algeConvertMdb hands an AdoRowSource. Its open
// makes the connection that query needs, and query opens a recordset that readRows walks into text
// cells. ADO members are reached through invoke, which packs the arguments and puts the text of a
// failed call in *error; open, query and readRows return 1 on success and 0 on failure. The
// constructor starts COM, which must outlive the connection, so the destructor releases the
// connection first.
std::string narrow(const wchar_t* text, UINT length)
{
    if (text == nullptr || length == 0)
        return "";
    // The first call only measures, the second fills the buffer. With an explicit length no
    // terminator is counted, so n is the exact size.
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
    // A length of -1 counts the terminator in n, and the resize below takes it off: "abc" gives n
    // = 4 and a string of 3. A failed conversion gives an empty string.
    const int n = MultiByteToWideChar(1252, 0, text.c_str(), -1, nullptr, 0);
    std::wstring out(static_cast<size_t>(n > 0 ? n : 1), L'\0');
    if (n > 0)
        MultiByteToWideChar(1252, 0, text.c_str(), -1, out.data(), n);
    out.resize(n > 0 ? static_cast<size_t>(n - 1) : 0);
    return out;
}

// The error of a failed call: code, message, source and description.
std::string errorText(HRESULT hr, const EXCEPINFO* info)
{
    char code[64];
    std::snprintf(code, sizeof code, "Code = %08lx", static_cast<unsigned long>(hr));
    std::string text = code;
    char message[512] = "";
    // Inserts are ignored because no arguments are passed for the placeholders a system message
    // may hold.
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

// The receiver of an EXCEPINFO owns its three strings. Null ones are accepted by SysFreeString,
// and the reset keeps a second call from freeing them again.
void clearInfo(EXCEPINFO* info)
{
    SysFreeString(info->bstrSource);
    SysFreeString(info->bstrDescription);
    SysFreeString(info->bstrHelpFile);
    *info = EXCEPINFO{};
}

// One late-bound call: the member's name, the kind (method or property
// get) and the arguments in their natural order.
HRESULT invoke(IDispatch* object, const wchar_t* name, WORD kind, std::vector<VARIANT> args,
               VARIANT* result, std::string* error)
{
    // Set before the name look-up, so that the caller can test the result even when Invoke is
    // never reached, as readRows does with field.
    if (result != nullptr)
        VariantInit(result);
    DISPID id = 0;
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    HRESULT hr = object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
    if (FAILED(hr)) {
        *error = errorText(hr, nullptr) + "\r\n(" + narrow(name, lstrlenW(name)) + ")";
        return hr;
    }
    // IDispatch expects the last argument first: connect, "admin", "", -1 goes out as -1, "",
    // "admin", connect. The copies are shallow, so strings and objects in them still belong to the
    // caller.
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    EXCEPINFO info{};
    UINT badArgument = 0;
    hr = object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, kind, &params, result, &info,
                        &badArgument);
    // DISP_E_EXCEPTION only says that the details are in info; its scode, when set, replaces the
    // general code in the text.
    if (FAILED(hr))
        *error = errorText(hr == DISP_E_EXCEPTION && info.scode ? info.scode : hr,
                           hr == DISP_E_EXCEPTION ? &info : nullptr);
    clearInfo(&info);
    return hr;
}

// The VARIANT owns the new BSTR, and the caller must clear it after the call, since invoke does
// not.
VARIANT text(const std::wstring& value)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocString(value.c_str());
    return v;
}

VARIANT number(long value)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = value;
    return v;
}

// Clearing also releases an object among the arguments. This suits open, which passes strings and
// a number, but not query, whose list holds the borrowed connection_.
void freeArgs(std::vector<VARIANT>& args)
{
    for (VARIANT& v : args)
        VariantClear(&v);
}

HRESULT create(const wchar_t* progId, IDispatch** object, std::string* error)
{
    *object = nullptr;
    CLSID clsid;
    HRESULT hr = CLSIDFromProgID(progId, &clsid);
    if (SUCCEEDED(hr))
        hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER,
                              IID_IDispatch, reinterpret_cast<void**>(object));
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

class AdoRowSource : public AlgeRowSource {
  public:
    // S_FALSE, for a thread already initialised, counts as success and needs its own
    // CoUninitialize. A thread set up in another mode fails here, and the destructor must then
    // leave COM alone.
    AdoRowSource() { comReady_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)); }
    ~AdoRowSource() override
    {
        if (connection_ != nullptr) {
            std::string ignored;
            (void)invoke(connection_, L"Close", DISPATCH_METHOD, {}, nullptr, &ignored);
            connection_->Release();
        }
        if (comReady_)
            CoUninitialize();
    }
    AdoRowSource(const AdoRowSource&) = delete;
    AdoRowSource& operator=(const AdoRowSource&) = delete;

    int open(const char* path, std::string* error) override
    {
        // Tested first, so that a missing file gets a plain message rather than a provider error.
        if (path == nullptr || path[0] == '\0' ||
            GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) {
            *error = "Die Datei ist nicht vorhanden.";
            return 0;
        }
        if (FAILED(create(L"ADODB.Connection", &connection_, error)))
            return 0;
        const std::string connect =
            "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + connectionValue(path) + ";";
        std::vector<VARIANT> args = {text(widen(connect)), text(L"admin"), text(L""), number(-1)};
        const HRESULT hr = invoke(connection_, L"Open", DISPATCH_METHOD, args, nullptr, error);
        freeArgs(args);
        if (FAILED(hr)) {
            // Dropped at once, so that query and the destructor can take a non-null connection_ as
            // an open one.
            connection_->Release();
            connection_ = nullptr;
            return 0;
        }
        return 1;
    }

    int query(const char* sql, std::vector<AlgeCellRow>* rows, std::string* error) override
    {
        IDispatch* set = nullptr;
        if (connection_ == nullptr || FAILED(create(L"ADODB.Recordset", &set, error)))
            return 0;
        VARIANT connection;
        VariantInit(&connection);
        connection.vt = VT_DISPATCH;
        // Borrowed without AddRef: clearing this VARIANT would release a reference that the class
        // still needs.
        connection.pdispVal = connection_;
        std::vector<VARIANT> args = {text(widen(sql)), connection, number(-1), number(-1),
                                     number(1)};
        HRESULT hr = invoke(set, L"Open", DISPATCH_METHOD, args, nullptr, error);
        VariantClear(&args[0]); // the connection stays ours
        int ok = SUCCEEDED(hr) ? readRows(set, rows, error) : 0;
        if (SUCCEEDED(hr)) {
            // An error of Close goes to a throwaway text, so that a message from readRows stays in
            // *error.
            std::string ignored;
            (void)invoke(set, L"Close", DISPATCH_METHOD, {}, nullptr, &ignored);
        }
        set->Release();
        return ok;
    }

  private:
    // Appends to *rows without emptying it. An empty set returns 1 with nothing added; a failure
    // part way returns 0 and leaves the earlier rows in place.
    static int readRows(IDispatch* set, std::vector<AlgeCellRow>* rows, std::string* error)
    {
        for (;;) {
            VARIANT eof;
            if (FAILED(invoke(set, L"EOF", DISPATCH_PROPERTYGET, {}, &eof, error)))
                return 0;
            const bool atEnd = eof.vt == VT_BOOL && eof.boolVal != VARIANT_FALSE;
            VariantClear(&eof);
            if (atEnd)
                return 1;
            VARIANT fields;
            if (FAILED(invoke(set, L"Fields", DISPATCH_PROPERTYGET, {}, &fields, error)))
                return 0;
            AlgeCellRow row;
            bool ok = fields.vt == VT_DISPATCH && fields.pdispVal != nullptr;
            // Columns are fetched by position, 0 to kAlgeColumns - 1, so the statement must yield
            // at least that many.
            for (int k = 0; ok && k < kAlgeColumns; ++k) {
                VARIANT field, value;
                ok = SUCCEEDED(invoke(fields.pdispVal, L"Item",
                                      DISPATCH_PROPERTYGET | DISPATCH_METHOD, {number(k)}, &field,
                                      error)) &&
                     field.vt == VT_DISPATCH &&
                     SUCCEEDED(
                         invoke(field.pdispVal, L"Value", DISPATCH_PROPERTYGET, {}, &value, error));
                if (field.vt == VT_DISPATCH)
                    VariantClear(&field);
                if (!ok)
                    break;
                // A null or empty value leaves the cell as it was created. The fixed US English
                // locale keeps the text independent of the machine: 12.5 becomes "12.5" even where
                // German settings would give "12,5".
                if (value.vt != VT_NULL && value.vt != VT_EMPTY &&
                    SUCCEEDED(VariantChangeTypeEx(&value, &value, MAKELCID(0x0409, SORT_DEFAULT), 0,
                                                  VT_BSTR))) {
                    row[static_cast<size_t>(k)].present = true;
                    row[static_cast<size_t>(k)].text =
                        narrow(value.bstrVal, SysStringLen(value.bstrVal));
                }
                VariantClear(&value);
            }
            // Released before ok is tested, so that a failed cell does not leak the Fields object.
            VariantClear(&fields);
            if (!ok)
                return 0;
            rows->push_back(row);
            if (FAILED(invoke(set, L"MoveNext", DISPATCH_METHOD, {}, nullptr, error)))
                return 0;
        }
    }

    IDispatch* connection_ = nullptr;
    bool comReady_ = false;
};

} // namespace

// The source is local, so the database is closed and COM left as soon as algeConvert returns.
void algeConvertMdb(const char* databasePath, const char* workFolder, int ignoreCorrections,
                    int writeLog)
{
    AdoRowSource source;
    algeConvert(source, databasePath, workFolder, ignoreCorrections, writeLog);
}
