# The deliverable's name of each edition; it captions the program's messages.
target_compile_definitions(nuvelo6-f PRIVATE NUVELO_PROGRAM_TITLE="Nuvelo6-F")
target_compile_definitions(nuvelo6 PRIVATE NUVELO_PROGRAM_TITLE="Nuvelo6")
