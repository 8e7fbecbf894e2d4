// A printing system that does not answer, for the duration of a scope: the CUPS client of
// this process is pointed (through CUPS_SERVER) at a loopback port where either nothing
// listens, so connections are refused, or a socket listens and never accepts, so
// connections complete and every request waits for ever.
#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <arpa/inet.h>
#include <cups/cups.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

class SilentPrintServer
{
public:
    enum Kind { Refusing, BlackHole };

    explicit SilentPrintServer(Kind kind)
        : m_socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)), m_previous(qgetenv("CUPS_SERVER")),
          m_hadPrevious(qEnvironmentVariableIsSet("CUPS_SERVER"))
    {
        // The port stays bound for the whole scope, so no one else takes it.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        m_ready = m_socket >= 0 && ::bind(m_socket, reinterpret_cast<sockaddr *>(&address), length) == 0
                  && ::getsockname(m_socket, reinterpret_cast<sockaddr *>(&address), &length) == 0
                  && (kind == Refusing || ::listen(m_socket, 16) == 0);
        qputenv("CUPS_SERVER", "127.0.0.1:" + QByteArray::number(ntohs(address.sin_port)));
        cupsSetServer(nullptr); // the client reads CUPS_SERVER again
    }

    ~SilentPrintServer()
    {
        if (m_hadPrevious)
            qputenv("CUPS_SERVER", m_previous);
        else
            qunsetenv("CUPS_SERVER");
        cupsSetServer(nullptr);
        if (m_socket >= 0)
            ::close(m_socket);
    }

    SilentPrintServer(const SilentPrintServer &) = delete;
    SilentPrintServer &operator=(const SilentPrintServer &) = delete;

    bool ready() const { return m_ready; }

private:
    int m_socket;
    QByteArray m_previous;
    bool m_hadPrevious;
    bool m_ready = false;
};
