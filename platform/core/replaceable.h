#pragma once

namespace platform::core {

// A service the program reaches through one interface, with a default implementation, that a test may
// replace for a while (message boxes, dialogs, launched programs, downloads to files).
template<typename Interface, typename Default>
class Replaceable
{
public:
    // The replacement installed last, or the default.
    static Interface &current()
    {
        static Default fallback;
        Interface *replacement = installed();
        return replacement ? *replacement : fallback;
    }

    // Installs a replacement for as long as the object lives and puts the previous one back afterwards.
    class Scope
    {
    public:
        explicit Scope(Interface &replacement) : m_previous(installed()) { installed() = &replacement; }
        ~Scope() { installed() = m_previous; }
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;

    private:
        Interface *m_previous;
    };

private:
    static Interface *&installed()
    {
        static Interface *replacement = nullptr;
        return replacement;
    }
};

// A recorder that is installed for as long as it lives.
template<typename Recorder, typename Scope>
class ScopedRecorder : public Recorder
{
public:
    ScopedRecorder() : m_scope(*this) {}

private:
    Scope m_scope;
};

} // namespace platform::core
