// What the user section offers besides its handler.
#pragma once

// The job of a department text, without regard to case: "SECURITY" 0,
// "Tech" 1, "Receptionist" 2, "Engineering" 3, "Admin" 4, "MARKETING" 5,
// "Visitor" 6, anything else (empty included) 3.
int DeptToJob(const char *dept);
