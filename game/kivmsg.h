// kivmsg: the record of one game message, queued by TcpManager in both directions and
// opened by scripts through ZelIO::creatInputstream.
#pragma once

#include <cstdint>

struct kivmsg {
    // Bytes a record's body can hold; the largest frame the server may send is this long.
    static constexpr int kMaxBody = 20480;

    int16_t Version;       // never on the wire; scripts may set it
    int16_t m_type;        // message type
    int16_t m_cmd;         // command within the type
    int16_t m_compressed;  // 1: the body is a zlib or gzip stream
    int32_t m_length;      // number of body bytes, 0..kMaxBody
    unsigned char m_body[kMaxBody];
};
