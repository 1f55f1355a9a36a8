#pragma once

// A mix-in for the launcher's own windows: one flag given at construction.
class PtCustomWindowBase
{
public:
    explicit PtCustomWindowBase(bool flag)
        : m_flag(flag)
    { }
    virtual ~PtCustomWindowBase() = default;

    virtual bool customWindowFlag() const { return m_flag; }

private:
    bool m_flag;
};
