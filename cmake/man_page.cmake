# Writes the man page (gzipped, section 1) of a tool with a CLI11 command
# line: help2man over its --help and --version, with a COMMANDS section that
# holds each subcommand's --help as the tool lays it out.
#
#   cmake -DTOOL=PROGRAM -DHELP2MAN=PATH -DPAGE=NAME.1.gz -P cmake/man_page.cmake
execute_process(COMMAND ${TOOL} --help OUTPUT_VARIABLE help COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCH "^[^\n]*" description "${help}")
string(REGEX REPLACE ".*\nSubcommands:\n" "" subcommands "${help}")
# A subcommand's line starts with its name after two blanks; wrapped
# descriptions start with more.
string(REGEX MATCHALL "(^|\n)  [a-z_]+" names "${subcommands}")
set(include "[COMMANDS]\n")
foreach(name IN LISTS names)
  string(STRIP "${name}" name)
  execute_process(COMMAND ${TOOL} ${name} --help OUTPUT_VARIABLE text COMMAND_ERROR_IS_FATAL ANY)
  string(REPLACE "\\" "\\e" text "${text}")
  string(APPEND include ".SS ${name}\n.nf\n${text}.fi\n")
endforeach()
file(WRITE ${PAGE}.include "${include}")
execute_process(COMMAND ${HELP2MAN} --no-info --name=${description} --include=${PAGE}.include
                        ${TOOL}
                COMMAND gzip -9n
                OUTPUT_FILE ${PAGE} COMMAND_ERROR_IS_FATAL ANY)
