// The print preview window (see lists/preview/preview_win.h). It draws nothing
// itself: each paint maps the printer's page onto the window and lets the
// page-store renderer replay the current page on the paint's device context.
#include "lists/preview/preview_win.h"

#include "lists/core/pagestore.h"
#include "lists/devices/gdidevice_win.h"
#include "lists/preview/previewcalc.h"
#include "resources/resource.h"

#include <string>

namespace {

// The window's two extra values: the run's context and the window's state.
constexpr int kContextSlot = 0;
constexpr int kStateSlot = static_cast<int>(sizeof(LONG_PTR));

struct PreviewWindow {
    PreviewState state;
    std::string title;
    bool inLayout = false;
};

ListContext* contextOf(HWND window)
{
    return reinterpret_cast<ListContext*>(GetWindowLongPtrA(window, kContextSlot));
}

PreviewWindow* stateOf(HWND window)
{
    return reinterpret_cast<PreviewWindow*>(GetWindowLongPtrA(window, kStateSlot));
}

// The page rectangle for the client area; showing or hiding the scroll
// bar resizes the window, whose WM_SIZE must not lay out again meanwhile.
void layout(HWND window, PreviewWindow& p, bool allowBar)
{
    if (p.inLayout)
        return;
    p.inLayout = true;
    RECT client{};
    GetClientRect(window, &client);
    const int32_t bar = previewLayout(p.state, client.right, client.bottom, allowBar);
    if (bar == PREVIEW_BAR_SHOW)
        ShowScrollBar(window, SB_VERT, TRUE);
    else if (bar == PREVIEW_BAR_HIDE)
        ShowScrollBar(window, SB_VERT, FALSE);
    if (bar == PREVIEW_BAR_SHOW) {
        // The bar took width from the client area: lay out once more.
        GetClientRect(window, &client);
        previewLayout(p.state, client.right, client.bottom, false);
    }
    if (p.state.scrollRange > 0) {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_RANGE | SIF_POS | SIF_PAGE;
        info.nMin = 0;
        info.nMax = p.state.scrollRange - 1;
        info.nPage = 1;
        info.nPos = p.state.scrollPos;
        SetScrollInfo(window, SB_VERT, &info, TRUE);
    }
    p.inLayout = false;
}

void setScrollPos(HWND window, PreviewWindow& p, int32_t pos)
{
    p.state.scrollPos = pos;
    SetScrollPos(window, SB_VERT, pos, TRUE);
    InvalidateRect(window, nullptr, TRUE);
}

void enableItem(HMENU menu, int id, bool on)
{
    EnableMenuItem(menu, static_cast<UINT>(id), MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
}

// The after-step of every navigation: title, redraw and menu.
void refresh(HWND window, PreviewWindow& p, bool redraw)
{
    SetWindowTextA(window, previewTitle(p.state, p.title.c_str()).c_str());
    if (redraw)
        InvalidateRect(window, nullptr, TRUE);
    const PreviewMenu m = previewMenu(p.state);
    if (HMENU menu = GetMenu(window)) {
        enableItem(menu, PREVIEW_CMD_BACK, m.back);
        enableItem(menu, PREVIEW_CMD_FORWARD, m.forward);
        enableItem(menu, PREVIEW_CMD_PAGE_WIDTH, m.pageWidth);
        enableItem(menu, PREVIEW_CMD_WHOLE_PAGE, m.wholePage);
        DrawMenuBar(window);
    }
}

void navigate(HWND window, PreviewWindow& p, bool forward)
{
    const int32_t before = p.state.scrollPos;
    const bool moved = forward ? previewForward(p.state) : previewBackward(p.state);
    if (moved && p.state.scrollPos != before)
        SetScrollPos(window, SB_VERT, p.state.scrollPos, TRUE);
    refresh(window, p, moved);
}

void zoomChanged(HWND window, PreviewWindow& p)
{
    p.state.scrollPos = 0;
    layout(window, p, true);
    previewAfterZoom(p.state);
    if (p.state.scrollRange > 0)
        SetScrollPos(window, SB_VERT, p.state.scrollPos, TRUE);
    refresh(window, p, true);
}

void command(HWND window, PreviewWindow& p, int id)
{
    switch (id) {
    case PREVIEW_CMD_PAGE_WIDTH:
        if (previewZoomToPageWidth(p.state, p.state.clickPercent))
            zoomChanged(window, p);
        break;
    case PREVIEW_CMD_WHOLE_PAGE: {
        bool hideBar = false;
        if (previewZoomToWholePage(p.state, &hideBar)) {
            if (hideBar)
                ShowScrollBar(window, SB_VERT, FALSE);
            zoomChanged(window, p);
        }
        break;
    }
    case PREVIEW_CMD_BACK: navigate(window, p, false); break;
    case PREVIEW_CMD_FORWARD: navigate(window, p, true); break;
    default: break;
    }
}

void paint(HWND window, PreviewWindow& p, ListContext* ctx)
{
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(window, &ps);
    if (p.state.zoom == PREVIEW_WHOLE_PAGE) {
        const RECT fill{p.state.fillLeft, p.state.fillTop, p.state.fillRight, p.state.fillBottom};
        FillRect(dc, &fill, GetSysColorBrush(COLOR_BTNFACE));
    }
    if (ctx != nullptr) {
        SetMapMode(dc, MM_ISOTROPIC);
        SetWindowOrgEx(dc, 0, p.state.scrollPos * p.state.stepSize, nullptr);
        SetWindowExtEx(dc, p.state.deviceWidth, p.state.deviceHeight, nullptr);
        SetViewportExtEx(dc, p.state.viewportWidth, p.state.viewportHeight, nullptr);
        // The run's fonts were made for the printer; the screen draws them
        // scaled by the mapping. Device and screen flag are the preview's
        // while it paints.
        GdiListDevice screen(dc, false);
        ListDevice* const printer = ctx->device;
        const int32_t screenFlag = ctx->screen;
        ctx->device = &screen;
        ctx->screen = 1;
        // A store that cannot be read shows an empty page; printing tells.
        (void)pageRender(*ctx, p.state.currentPage, p.state.currentPage);
        ctx->device = printer;
        ctx->screen = screenFlag;
    }
    EndPaint(window, &ps);
}

} // namespace

bool previewRegisterClass(HINSTANCE instance, HICON icon)
{
    WNDCLASSA existing{};
    if (GetClassInfoA(instance, kPreviewWindowClass, &existing))
        return true;
    WNDCLASSA wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = previewWndProc;
    wc.cbWndExtra = 2 * static_cast<int>(sizeof(LONG_PTR));
    wc.hInstance = instance;
    wc.hIcon = icon;
    wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszMenuName = MAKEINTRESOURCEA(IDM_PREVIEW);
    wc.lpszClassName = kPreviewWindowClass;
    return RegisterClassA(&wc) != 0;
}

void previewSyncScrollBar(HWND window)
{
    if (const PreviewWindow* p = stateOf(window))
        ShowScrollBar(window, SB_VERT, p->state.scrollRange > 0);
}

LRESULT CALLBACK previewWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    PreviewWindow* p = stateOf(window);
    switch (message) {
    case WM_CREATE: {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        auto* ctx = static_cast<ListContext*>(create->lpCreateParams);
        auto* state = new PreviewWindow;
        state->state =
            previewStart(ctx->pageCount, ctx->startPage, ctx->pageWidth, ctx->pageHeight);
        state->title = ctx->title;
        SetWindowLongPtrA(window, kContextSlot, reinterpret_cast<LONG_PTR>(ctx));
        SetWindowLongPtrA(window, kStateSlot, reinterpret_cast<LONG_PTR>(state));
        const LRESULT result = DefWindowProcA(window, message, wParam, lParam);
        layout(window, *state, true);
        refresh(window, *state, true);
        return result;
    }
    case WM_SIZE:
        if (p)
            layout(window, *p, false);
        break;
    case WM_PAINT:
        if (p) {
            paint(window, *p, contextOf(window));
            return 0;
        }
        break;
    case WM_ERASEBKGND: break;
    case WM_LBUTTONDOWN:
        if (p) {
            if (p->state.zoom == PREVIEW_PAGE_WIDTH) {
                PostMessageA(window, WM_COMMAND, PREVIEW_CMD_WHOLE_PAGE, 0);
            } else {
                RECT client{};
                GetClientRect(window, &client);
                const int y = static_cast<short>(HIWORD(lParam));
                p->state.clickPercent = client.bottom > 0 ? MulDiv(100, y, client.bottom) : 0;
                PostMessageA(window, WM_COMMAND, PREVIEW_CMD_PAGE_WIDTH, 0);
            }
            return 0;
        }
        break;
    case WM_COMMAND:
        if (p) {
            command(window, *p, LOWORD(wParam));
            return 0;
        }
        break;
    case WM_KEYDOWN:
        if (p) {
            switch (wParam) {
            case VK_PRIOR: navigate(window, *p, false); break;
            case VK_NEXT: navigate(window, *p, true); break;
            case VK_UP:
                if (p->state.scrollPos > 0)
                    setScrollPos(window, *p, p->state.scrollPos - 1);
                break;
            case VK_DOWN:
                if (p->state.scrollPos < p->state.scrollRange - 1)
                    setScrollPos(window, *p, p->state.scrollPos + 1);
                break;
            default: break;
            }
            return 0;
        }
        break;
    case WM_CHAR:
        if (wParam == VK_ESCAPE) {
            PostMessageA(window, WM_COMMAND, PREVIEW_CMD_CLOSE, 0);
            return 0;
        }
        break;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_CLOSE) {
            PostMessageA(window, WM_COMMAND, PREVIEW_CMD_CLOSE, 0);
            return 0;
        }
        break;
    case WM_MOUSEWHEEL:
        if (p) {
            navigate(window, *p, GET_WHEEL_DELTA_WPARAM(wParam) <= 0);
            return 0;
        }
        break;
    case WM_VSCROLL:
        if (p) {
            const int32_t target = previewScrollTarget(p->state, LOWORD(wParam), HIWORD(wParam));
            if (target >= 0)
                setScrollPos(window, *p, target);
            return 0;
        }
        break;
    case WM_CLOSE: return 0; // the loop of previewShow ends the preview
    case WM_DESTROY:
        delete p;
        SetWindowLongPtrA(window, kStateSlot, 0);
        SetWindowLongPtrA(window, kContextSlot, 0);
        return 0;
    default: break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
