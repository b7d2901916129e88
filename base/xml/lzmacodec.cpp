// One-call LZMA compression over the LZMA SDK. See lzmacodec.h.
#include "base/xml/lzmacodec.h"

#include <LzmaDec.h>
#include <LzmaEnc.h>

#include <cstdlib>

namespace {

void* sdkAlloc(void*, size_t size)
{
    return size ? std::malloc(size) : nullptr;
}

void sdkFree(void*, void* address)
{
    std::free(address);
}

ISzAlloc g_alloc = {sdkAlloc, sdkFree};

} // namespace

int lzmaCompress(unsigned char* dest, size_t* destLen, const unsigned char* src, size_t srcLen,
                 unsigned char props[kLzmaPropsSize], const LzmaSettings& settings)
{
    CLzmaEncProps p;
    LzmaEncProps_Init(&p);
    p.level = settings.level;
    p.dictSize = settings.dictSize;
    // Lets the encoder shrink the dictionary to what the data needs, which
    // keeps the match finder small for small blocks.
    p.reduceSize = srcLen < 0xFFFFFFFFu ? static_cast<UInt32>(srcLen) : 0xFFFFFFFFu;
    p.lc = settings.lc;
    p.lp = settings.lp;
    p.pb = settings.pb;
    p.fb = settings.fb;
    p.numThreads = settings.numThreads;
    SizeT outLen = *destLen;
    SizeT propsSize = kLzmaPropsSize;
    const SRes res = LzmaEncode(dest, &outLen, src, srcLen, &p, props, &propsSize, 0, nullptr,
                                &g_alloc, &g_alloc);
    if (res == SZ_OK && propsSize != kLzmaPropsSize)
        return SZ_ERROR_FAIL; // cannot happen: the encoder always writes 5 bytes
    if (res == SZ_OK)
        *destLen = outLen;
    return res;
}

unsigned char* lzmaUncompress(const unsigned char* src, size_t srcLen,
                              const unsigned char props[kLzmaPropsSize], size_t rawLen)
{
    if (rawLen == 0 || src == nullptr)
        return nullptr;
    CLzmaDec dec;
    LzmaDec_Construct(&dec);
    if (LzmaDec_AllocateProbs(&dec, props, kLzmaPropsSize, &g_alloc) != SZ_OK)
        return nullptr;

    // The output buffer is the decoder's dictionary; it is never wrapped
    // around, so it may grow between calls.
    size_t cap = srcLen < rawLen / 8 ? srcLen * 8 : rawLen;
    if (cap < 65536)
        cap = rawLen < 65536 ? rawLen : 65536;
    unsigned char* out = static_cast<unsigned char*>(std::malloc(cap));
    bool ok = out != nullptr;
    if (ok) {
        dec.dic = out;
        dec.dicBufSize = cap;
        LzmaDec_Init(&dec);
    }
    size_t inPos = 0;
    while (ok && dec.dicPos < rawLen) {
        if (dec.dicPos == cap) {
            const size_t grown = cap > rawLen / 2 ? rawLen : cap * 2;
            unsigned char* bigger = static_cast<unsigned char*>(std::realloc(out, grown));
            if (bigger == nullptr) {
                ok = false;
                break;
            }
            out = bigger;
            cap = grown;
            dec.dic = out;
            dec.dicBufSize = cap;
        }
        SizeT inLen = srcLen - inPos;
        const SizeT before = dec.dicPos;
        ELzmaStatus status;
        const SRes res =
            LzmaDec_DecodeToDic(&dec, cap, src + inPos, &inLen, LZMA_FINISH_ANY, &status);
        inPos += inLen;
        if (res != SZ_OK || status == LZMA_STATUS_FINISHED_WITH_MARK)
            ok = false; // damaged, or an end mark before rawLen bytes
        else if (dec.dicPos == before && inLen == 0)
            ok = false; // the input ran out
    }
    LzmaDec_FreeProbs(&dec, &g_alloc);
    if (!ok) {
        std::free(out);
        return nullptr;
    }
    return out;
}
