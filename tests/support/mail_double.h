// Recording double of the mail service (export/mail/mail.h): every message is
// recorded with the bytes of its attachment as they were when it was sent,
// and answered with the scripted result (MAIL_SENT unless set).
#pragma once

#include <string>
#include <vector>

struct MailCall {
    std::string address;
    std::string subject;
    std::string body;
    std::string attachment;      // the path passed
    std::string attachmentBytes; // the file's bytes at the call; empty when unreadable
};

// Forgets the calls; the result is MAIL_SENT again.
void mailDoubleReset();
// The result of the following calls.
void mailDoubleAnswer(int result);
const std::vector<MailCall>& mailDoubleCalls();
