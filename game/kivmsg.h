// kivmsg: the record of one game message, queued by TcpManager in both directions and
// opened by scripts through ZelIO::creatInputstream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

struct kivmsg {
    // Bytes a record's body can hold; the largest frame the server may send is this long.
    static constexpr int kMaxBody = 20480;

    int16_t Version;       // never on the wire; scripts may set it
    int16_t m_type;        // message type
    int16_t m_cmd;         // command within the type
    int16_t m_compressed;  // 1: the body is a zlib or gzip stream
    int32_t m_length;      // number of body bytes, 0..kMaxBody
    unsigned char m_body[kMaxBody];

    // A zero-filled queued record with room for `length` (0..kMaxBody) body bytes only, so
    // a queue of small messages costs what they hold; m_length is set to length. Freed with
    // destroy, never delete.
    static kivmsg* create(int length)
    {
        const size_t size = offsetof(kivmsg, m_body) + static_cast<size_t>(length);
        void* block = ::operator new(size);
        std::memset(block, 0, size);
        auto* msg = static_cast<kivmsg*>(block);
        msg->m_length = length;
        return msg;
    }
    static void destroy(kivmsg* msg) { ::operator delete(msg); }
    // Bytes a record made by create takes.
    static size_t footprint(const kivmsg* msg) { return offsetof(kivmsg, m_body) + static_cast<size_t>(msg->m_length); }
};
