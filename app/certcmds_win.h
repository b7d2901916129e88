// The certificate commands: the print dialog (15300) and the layout
// designer (15310).
#pragma once

void cmdRegisterCertificates();
