#pragma once

namespace client::service {

// Numbers the requests that share a document, an answer file or the result list. Such a request may start inside
// another one's message processing; the older one, finding after its processing that a newer one has started,
// ends quietly: no message, no further read, no write to the list, the progress item or the stop flag.
class RequestSequence
{
public:
    class Ticket
    {
    public:
        bool superseded() const { return m_sequence->m_latest != m_number; }

    private:
        friend class RequestSequence;
        Ticket(const RequestSequence &sequence, unsigned number) : m_sequence(&sequence), m_number(number) {}
        const RequestSequence *m_sequence;
        unsigned m_number;
    };

    // Called when a request starts; every ticket taken before is superseded from now on.
    Ticket start() { return Ticket(*this, ++m_latest); }

private:
    unsigned m_latest = 0;
};

// Thrown inside a request that found itself superseded, caught where that request began; nothing else sees it.
struct Superseded
{
};

} // namespace client::service
